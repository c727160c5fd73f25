#pragma once
// "About Veltrix": the program version, the build date with the build number as a hint, and a
// red beta mark for test builds.
#include "ui/ProductInfo.h"

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace vx {

// Product major + "." + file minor (two digits) + "." + file build (three digits): "1.60.042".
std::string FormatAboutVersion(const TFixedFileInfo& info);

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr, const TFixedFileInfo& info = GetFixedFileInfo(),
                       const std::string& buildDate = __DATE__);

    QLabel* ProductName;
    QLabel* Label1;
    QLabel* lblVersion;
    QLabel* lblDate;
    QLabel* lblTestText;
    QLabel* Copyright;
    QLabel* Label2;
    QPushButton* OKButton;
};

} // namespace vx
