#pragma once
// The register dialogs created with an editor whose family was set, so that they hold the
// program's catalogue; and how a test types and clicks in them.
#include "EditorFixture.h"

#include "plov/gui/PlovRegisterDialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QKeyEvent>

namespace vxtest {

class RegisterDialogsTest : public EditorTest {
protected:
    RegisterDialogsTest()
        : Dialogs(Prompt, *Editor)
    {
        Editor->SetMotorType(0);
    }

    vx::CPlovVOXParmListZek& Catalogue() { return Program().Catalogue(); }

    // Replaces the field's text as a user would: select all, type.
    static void TypeInto(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        field->del();
        for (const QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(field, &press);
        }
    }
    static void TypeInto(QComboBox* box, const QString& text) { TypeInto(box->lineEdit(), text); }

    // The user picks the item from the drop-down list.
    static void Pick(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    static bool HasFocus(QWidget* dialog, QWidget* field)
    {
        QWidget* focus = dialog->focusWidget();
        return focus == field || (focus && focus->focusProxy() == field) || (field && field->focusProxy() == focus) ||
               (focus && focus->parentWidget() == field);
    }

    vx::TPlovRegisterDialogs Dialogs;
};

} // namespace vxtest
