#pragma once
// Stands in for the main window until the real one arrives.
#include <QMainWindow>

class TfrmVeltrix : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmVeltrix(QWidget* parent = nullptr);
};
