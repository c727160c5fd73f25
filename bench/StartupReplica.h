// A replica of a main window's first paint made of plain Qt widgets: the record of every widget
// the window shows (its nearest standard class, parent, geometry, texts, picture size, font and
// style sheet), its line format on disk, and a QMainWindow rebuilt from it with pictures of one
// colour. The replica's start is the floor of what Qt alone pays to show the same content.
#pragma once

#include <QRect>
#include <QSize>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QMainWindow;

namespace vxbench {

struct TReplicaWidget {
    int Parent = -1;    // index in the record; -1 for the window itself (record 0)
    std::string Kind;   // the nearest standard Qt class, e.g. "QLabel"
    QRect Geometry;     // relative to the parent; for record 0 the window's size
    QSize Picture;      // the pixmap's or icon's size; empty when it shows none
    bool Page = false;  // a tab widget's current page, a scroll area's content, a tool bar's widget
    bool Disabled = false;
    std::vector<int> Numbers;  // class-specific: frame style, check state, range and value, ...
    std::string Text;          // label, button, line edit or combo text; group box title
    std::vector<std::string> Items;  // tab texts, tool bar actions, menu titles
    std::string Font;          // QFont::toString(); empty: the application's font
    std::string StyleSheet;
    std::string TextColour;    // QColor::name() when the palette's text colour is not the application's
};

using TReplicaRecord = std::vector<TReplicaWidget>;

// Every widget of the window that is visible to it, parents before their children.
TReplicaRecord RecordVisibleTree(const QMainWindow& window);

bool WriteReplicaRecord(const std::string& path, const TReplicaRecord& record);
bool ReadReplicaRecord(const std::string& path, TReplicaRecord& record);

// A main window of plain Qt classes that shows the recorded content, at the recorded size.
std::unique_ptr<QMainWindow> BuildReplica(const TReplicaRecord& record);

// How many widgets of each class the record holds.
std::map<std::string, int> CountByKind(const TReplicaRecord& record);

} // namespace vxbench
