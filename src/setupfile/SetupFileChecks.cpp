// Whether a setup file fits the connected motor: its model, its filter type against the
// motor's firmware, and its Ethernet module type.
#include "setupfile/SetupFileReader.h"

#include "link/MotorKinds.h"

namespace vx {

namespace {

// A model and its brake variant (the next odd code) count as one. The Vox1500's brake
// variant is the exception: it took code 22, not 19.
constexpr int ModelPair(int code)
{
    const int pair = code & 0xFFFE;
    return pair == 22 ? 18 : pair;
}

// The small servo's firmware takes the second filter kind from this version on; the older
// big servos' from SecondFilterBigServo.
constexpr int SecondFilterSmallServo = 112;
constexpr int SecondFilterBigServo = 72;
// Model codes of the small servos stay below this; those of the big servos do not.
constexpr int FirstBigServoModel = 10;

void CheckSmallServo(const TConnectedMotor& motor, const TSetupSections& file, TMotorFit& fit)
{
    if (motor.ModelCode != file.FileModel)
        fit.ModelMatches = false;
    if (file.FileModel >= FirstBigServoModel)
        fit.HeaderFound = false;
    const int wanted = motor.FirmwareVersion >= SecondFilterSmallServo ? 2 : 1;
    if (file.FileFilterType == wanted)
        return;
    if (wanted == 1) {
        fit.ModelMatches = false;
        fit.FirmwareFilterMismatch = true;
    } else {
        fit.ConvertOldFilter = true;
    }
}

void CheckFilterServo(const TConnectedMotor& motor, const TSetupSections& file, TMotorFit& fit)
{
    if (ModelPair(file.FileModel) != ModelPair(motor.ModelCode))
        fit.ModelMatches = false;
    const bool newFirmware = motor.FirmwareVersion >= SecondFilterBigServo;
    if ((newFirmware && file.FileFilterType != 2) || (!newFirmware && file.FileFilterType >= 2)) {
        fit.ModelMatches = false;
        fit.FirmwareFilterMismatch = true;
    }
    if (file.FileModel < FirstBigServoModel)
        fit.HeaderFound = false;
}

} // namespace

TMotorFit CheckMotorFit(const TConnectedMotor& motor, const TSetupSections& file)
{
    TMotorFit fit;
    fit.HeaderFound = file.HeaderFound;
    if (motor.Family == 0)
        CheckSmallServo(motor, file, fit);
    else if (motor.Family == 6 || motor.Family == 94)
        CheckFilterServo(motor, file, fit);
    else if (IsBigServoFamily(motor.Family) && file.FileModel < FirstBigServoModel)
        fit.HeaderFound = false;
    if (file.EthernetSeen && motor.ModuleType != file.FileEthernetType)
        fit.EthernetTypeMismatch = true;
    if (ModelPair(file.FileModel) != ModelPair(motor.ModelCode))
        fit.HeaderFound = false;
    return fit;
}

std::vector<TFitBox> FitBoxes(const TMotorFit& fit)
{
    std::vector<TFitBox> boxes;
    if (!fit.HeaderFound)
        boxes.push_back({2074, 2075});
    else if (!fit.ModelMatches)
        boxes.push_back(fit.FirmwareFilterMismatch ? TFitBox{2078, 2079} : TFitBox{2076, 2077});
    // A file that loads no parameter converts no filter either.
    if (fit.ConvertOldFilter && fit.HeaderFound)
        boxes.push_back({2080, 2081});
    if (fit.EthernetTypeMismatch)
        boxes.push_back({2082, 2033});
    return boxes;
}

} // namespace vx
