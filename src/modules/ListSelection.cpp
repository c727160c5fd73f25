/*
 * Stops at the first list without a selection, so several unset lists give one warning; no lists
 * at all counts as success.
 */
#include "modules/ListSelection.h"

#include "ui/SessionPeers.h"

#include <QComboBox>

namespace vx {

bool EveryListSelected(IMessageBoxes& boxes, std::initializer_list<const QComboBox*> lists)
{
    for (const QComboBox* list : lists) {
        if (list->currentIndex() < 0) {
            boxes.Show(SelectEveryListText, "", TBoxIcon::Warning, TBoxButtons::Ok);
            return false;
        }
    }
    return true;
}

} // namespace vx
