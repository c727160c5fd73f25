#pragma once
// The input query of "Select filter by id": a prompt, an edit and OK / Cancel.
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;

namespace vx {

class TFilterIdQuery : public QDialog {
    Q_OBJECT
public:
    TFilterIdQuery(const std::string& prompt, QWidget* parent = nullptr);

    QLabel* lblPrompt;
    QLineEdit* edValue;
};

// Shows the query through RunModal; false when it was cancelled.
bool FilterIdInputQuery(QWidget* parent, const std::string& prompt, std::string& value);

} // namespace vx
