/*
 * Builds an empty main window with a title and starting size.
 */
#include "MainWindowPlaceholder.h"

TfrmVeltrix::TfrmVeltrix(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle("Veltrix");
    resize(800, 600);
}
