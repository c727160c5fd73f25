// The selector's controls at their places: the left column of client width 248 with the
// choices, the grid and the buttons; the help panel beside it up to width 451.
#include "filters/FilterSelector.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>

namespace vx {

namespace {

// The parent owns the label, and the position counts from the parent's corner. The default size
// suits a short caption of one line.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 80, int h = 16)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(x, y, w, h);
    return label;
}

// Sets the text as plain text, so line breaks stay as written and nothing in it is taken as
// markup.
QTextEdit* MakeMemo(QWidget* parent, const char* name, const QString& text, QRect place)
{
    auto* memo = new QTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setPlainText(text);
    memo->setGeometry(place);
    return memo;
}

// Controls placed in the group count their positions from the group's own corner, not from the
// window's.
QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title, QRect place)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    group->setGeometry(place);
    return group;
}

// Fills buttons in the order of texts. The index in the array is the number the click handlers
// pass to FChoice, so moving a text to another place changes what its button selects.
template <std::size_t N>
void MakeRadios(QGroupBox* group, const char* prefix, const std::array<const char*, N>& texts,
                std::array<QRadioButton*, N>& buttons, int width = 200)
{
    for (std::size_t k = 0; k < N; ++k) {
        buttons[k] = new QRadioButton(texts[k], group);
        // Object names count from 1 while the array counts from 0: with "rbDamp", index 0 is named
        // "rbDamp1".
        buttons[k]->setObjectName(QString(prefix) + QString::number(k + 1));
        // Rows are 18 pixels apart. The fifth starts at 18 + 72 = 90 and ends at 107, just inside
        // the damping group's height of 110.
        buttons[k]->setGeometry(10, 18 + 18 * static_cast<int>(k), width, 17);
        // Each button is set by the choice, one at a time, so none is exclusive of its own.
        buttons[k]->setAutoExclusive(false);
    }
}

} // namespace

// Runs once from the constructor, before anything uses a control. The parts from the grid down are
// children of paBigVox and count from its top at 132, so the Load Filter button at y = 560 stands
// at 692 in the window.
void TformFilterSelector::BuildControls()
{
    Label1 = MakeLabel(this, "Label1", "Motor Type:", 8, 6);
    lblMotorType = MakeLabel(this, "lblMotorType", "", 96, 6, 140);
    Label8 = MakeLabel(this, "Label8", "Filter version:", 8, 24);
    lblFilterVersion = MakeLabel(this, "lblFilterVersion", "", 96, 24, 140);
    BuildChoiceGroups();
    paBigVox = new QWidget(this);
    paBigVox->setObjectName("paBigVox");
    // Ends at 132 + 590 = 722, within the fixed window height of 724 set by SetHelpShown.
    paBigVox->setGeometry(0, 132, 248, 590);
    BuildGridGroup();
    BuildFollowErrorGroup();
    lblKRF = MakeLabel(paBigVox, "lblKRF", "KRFxxxxx", 10, 510, 100, 18);
    lblKRF->setStyleSheet("color: grey");
    btnSelFilter = new QPushButton("Select filter by id", paBigVox);
    btnSelFilter->setObjectName("btnSelFilter");
    btnSelFilter->setGeometry(116, 506, 126, 24);
    lblLoadFactorHeading = MakeLabel(paBigVox, "lblLoadFactorHeading", "Load factor:", 10, 538, 90);
    // A start text that stays until SetLoadFactorReadout replaces it; lblKRF above gets its real
    // text from ShowChoice at the end of the constructor.
    lblLoadFactorReadout = MakeLabel(paBigVox, "lblLoadFactorReadout", "1.0000?", 104, 538, 138);
    for (QLabel* label : {lblLoadFactorHeading, lblLoadFactorReadout}) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    btnLoadFilter = new QPushButton("&Load Filter", paBigVox);
    btnLoadFilter->setObjectName("btnLoadFilter");
    btnLoadFilter->setGeometry(4, 560, 78, 25);
    btnClose = new QPushButton("&Close", paBigVox);
    btnClose->setObjectName("btnClose");
    btnClose->setGeometry(86, 560, 76, 25);
    btnHelp = new QPushButton("&Help >>", paBigVox);
    btnHelp->setObjectName("btnHelp");
    // The three buttons fill the width of 248 with gaps of 4: they span 4 to 82, 86 to 162 and 166
    // to 244.
    btnHelp->setGeometry(166, 560, 78, 25);
    BuildHelpPanel();
}

// The three groups share the place at (4, 44), and ShowChoice shows or hides each by its own flag
// in FChoice. If two flags were set at once, the groups would cover each other.
void TformFilterSelector::BuildChoiceGroups()
{
    rgCurrentFilter = MakeGroup(this, "rgCurrentFilter", "Current filter", {4, 44, 240, 82});
    MakeRadios<3>(rgCurrentFilter, "rbCurrentFilter",
                  {"Soft (low noise, max 3000 RPM)", "Medium (medium noise)", "Hard (high noise)"},
                  FCurrentFilterButtons, 226);
    gbSampFreq = MakeGroup(this, "gbSampFreq", "Sample Frequency", {4, 44, 240, 52});
    Label3 = MakeLabel(gbSampFreq, "Label3", "Cycle time", 10, 24, 70);
    // Left empty here, as ShowChoice fills it from FChoice.Dividers.
    cbSampFreqDiv = new QComboBox(gbSampFreq);
    cbSampFreqDiv->setObjectName("cbSampFreqDiv");
    cbSampFreqDiv->setGeometry(86, 20, 100, 22);
    gbSampFreq->hide();
    gbMoreFilterOptions = MakeGroup(this, "gbMoreFilterOptions", "More Filter Options", {4, 44, 240, 82});
    meMoreFilterOptions = MakeMemo(gbMoreFilterOptions, "meMoreFilterOptions",
                                   "For special applications (low speed and/or \n"
                                   "high inertia) there is an advanced filter tuning \n"
                                   "option. Contact Halvex if you need this.",
                                   {6, 18, 228, 58});
    gbMoreFilterOptions->hide();
}

// Builds the grid with its captions, the marker and the two gauges, all as children of one group.
// The marker has to share the grid's parent, because DrawGrid places it by the grid label's
// position.
void TformFilterSelector::BuildGridGroup()
{
    gbBigVoxFilter = MakeGroup(paBigVox, "gbBigVoxFilter", "Position/velocity filter", {4, 0, 240, 250});
    imBigvoxButtons = new QLabel(gbBigVoxFilter);
    imBigvoxButtons->setObjectName("imBigvoxButtons");
    // The size must equal that of the background bitmap, 135 by 137; otherwise clicks and crosses
    // would no longer fall on the same cells.
    imBigvoxButtons->setGeometry(44, 18, 135, 137);
    // Without this filter the grid's mouse releases would not reach GridMouseUp.
    imBigvoxButtons->installEventFilter(this);
    Label12 = MakeLabel(gbBigVoxFilter, "Label12", "Slow", 6, 24, 36);
    Label11 = MakeLabel(gbBigVoxFilter, "Label11", "Fast", 6, 134, 36);
    Label9 = MakeLabel(gbBigVoxFilter, "Label9", "Soft", 52, 156, 40);
    Label10 = MakeLabel(gbBigVoxFilter, "Label10", "Hard", 150, 156, 40);
    Stability = MakeLabel(gbBigVoxFilter, "Stability", "Stability", 182, 80, 54);
    Label14 = MakeLabel(gbBigVoxFilter, "Label14", "More", 182, 24, 40);
    // Sends double clicks on this caption through eventFilter to Label14DblClick.
    Label14->installEventFilter(this);
    Label15 = MakeLabel(gbBigVoxFilter, "Label15", "Less", 182, 134, 40);
    imPrik = new QLabel(gbBigVoxFilter);
    imPrik->setObjectName("imPrik");
    QPixmap dot(8, 8);
    dot.fill(Qt::transparent);
    {
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::red);
        painter.setPen(Qt::darkRed);
        // A circle of 6 pixels in a picture of 8 leaves a clear edge for the smoothed outline. The
        // painter ends with this block, before the pixmap is used.
        painter.drawEllipse(1, 1, 6, 6);
    }
    imPrik->setPixmap(dot);
    imPrik->resize(8, 8);
    // Stays hidden until DrawGrid finds a selected column and row.
    imPrik->hide();
    imHardness = new QLabel(gbBigVoxFilter);
    imHardness->setObjectName("imHardness");
    imHardness->setGeometry(4, 178, 114, 57);
    // The gauge pictures are 180 by 90 and the label is 114 by 57, the same ratio of 2 to 1, so
    // they shrink without distortion. Without scaling they would be cut off.
    imHardness->setScaledContents(true);
    imSpeed = new QLabel(gbBigVoxFilter);
    imSpeed->setObjectName("imSpeed");
    imSpeed->setGeometry(122, 178, 114, 57);
    imSpeed->setScaledContents(true);
    Label16 = MakeLabel(gbBigVoxFilter, "Label16", "Hardness", 4, 234, 80, 14);
    Label17 = MakeLabel(gbBigVoxFilter, "Label17", "Fastness", 122, 234, 80, 14);
}

// Places the damping group above the follow error group. The feed-forward buttons have a group of
// their own inside the latter, which ends at x = 116 and leaves the right side for the degree and
// its slider.
void TformFilterSelector::BuildFollowErrorGroup()
{
    gbDamping = MakeGroup(paBigVox, "gbDamping", "Damping", {4, 254, 240, 110});
    // The order also fixes the language ids, as RegisterTexts gives button k the id 1163 + k.
    MakeRadios<5>(gbDamping, "rbDamp", {"None", "High freq.", "Low freq.", "High+low frequency", "Low+low frequency"},
                  FDampingButtons);
    GroupBox2 = MakeGroup(paBigVox, "GroupBox2", "Follow error compesation", {4, 368, 240, 136});
    gbFeedForwardType = MakeGroup(GroupBox2, "gbFeedForwardType", "Feed forward type", {6, 16, 110, 112});
    // The fourth text holds only until ShowChoice sets it: before any language is applied, it
    // reads "Dyn 3" on large motors and "Static", like the fifth, on small ones.
    MakeRadios<5>(gbFeedForwardType, "rbGrade", {"None", "Dyn 1", "Dyn 2", "Dyn 3", "Static"}, FFeedForwardButtons,
                  90);
    Label13 = MakeLabel(GroupBox2, "Label13", "Feed forward degree", 122, 22, 114);
    lblCompDegree = MakeLabel(GroupBox2, "lblCompDegree", "0.0", 122, 42, 60);
    tbDegree = new QSlider(Qt::Horizontal, GroupBox2);
    tbDegree->setObjectName("tbDegree");
    tbDegree->setGeometry(120, 64, 114, 30);
    // Positions go to FChoice as they are, so this range is also the range SetTrackPosition
    // receives from the slider. The constructor reads the start value, 0.
    tbDegree->setRange(0, 1000);
    // The ticks lie unevenly; the slider draws them at the step nearest to each.
    tbDegree->setTickPosition(QSlider::TicksBelow);
    // Integer division makes the interval 26, so the ticks stand at 0, 26, 52 and so on.
    tbDegree->setTickInterval(500 / 19);
}

// The memos belong to the window itself and span x = 252 to 447, so they come into view only at
// the wide size of 451. Each stands level with the group it explains: Memo1 at 386 = 132 + 254
// beside the damping, Memo2 at 500 = 132 + 368 beside the follow error group.
void TformFilterSelector::BuildHelpPanel()
{
    // Unlike the other two memos, this one is shown and hidden together with rgCurrentFilter in
    // ShowChoice.
    meCurrentFilter = MakeMemo(this, "meCurrentFilter",
                               "Current filter:\n"
                               "Soft: lowest noise, for speeds up to 3000 RPM.\n"
                               "Medium: a balance of noise and response.\n"
                               "Hard: the fastest current response, more noise.\n"
                               "Choose the hardest filter the noise allows.",
                               {252, 44, 195, 120});
    Memo1 = MakeMemo(this, "Memo1",
                     "Damping suppresses oscillations of the load. High freq. damps fast ripple, "
                     "low freq. damps slow swinging of a soft or heavy load; the combined kinds do both.",
                     {252, 386, 195, 110});
    Memo2 = MakeMemo(this, "Memo2",
                     "Follow error compensation feeds the commanded motion forward, so the motor follows "
                     "its profile closely. Dyn 1 to Dyn 3 are dynamic kinds of growing strength, Static "
                     "is a fixed one; the degree sets how much is fed forward.",
                     {252, 500, 195, 150});
}

} // namespace vx
