/*
 * Builds the table of pictures to be generated, each entry pairing an id, a pixel size and a
 * storage form with a callable that paints it. Helper functions append one family after another to
 * the same vector, and PictureInventory then sorts it by id. Nothing is painted while the table is
 * built; that happens when a caller runs an entry's Draw with a painter and the canvas size.
 */
#include "PictureInventory.h"

#include "Pictures.h"

#include <algorithm>

namespace picturegen {

namespace {

using enum TStoredKind;

void AddToolBar(std::vector<TPictureEntry>& list)
{
    // Ids 100 to 108, of which only 108 is interlaced. The lambda captures i by value because it
    // runs long after the loop has ended.
    for (int i = 0; i < 9; ++i)
        list.push_back({100 + i, 32, 32, Rgba, i == 8, [i](QPainter& p, QSizeF s) { DrawToolBarIcon(p, s, i); }});
    list.push_back({109, 36, 32, Rgba, false, DrawWarningSign});
    // Ids 120 to 127 repeat drawings 0 to 7 at 16 by 16; drawing 8 has no small form.
    for (int i = 0; i < 8; ++i)
        list.push_back({120 + i, 16, 16, Rgba, false, [i](QPainter& p, QSizeF s) { DrawToolBarIcon(p, s, i); }});
}

void AddMotors(std::vector<TPictureEntry>& list)
{
    // 146 is drawn as 145, so its bytes are the same.
    for (int i = 0; i < 7; ++i) {
        // For i = 6 this gives 5, so ids 145 and 146 share a drawing. Both are also interlaced, as
        // i >= 4 covers 144 to 146.
        const int model = std::min(i, 5);
        list.push_back({140 + i, 210, 178, Rgba, i >= 4, [model](QPainter& p, QSizeF s) { DrawMotor(p, s, model); }});
    }
}

void AddFilters(std::vector<TPictureEntry>& list)
{
    // Each scale takes the base id and its markers the five ids after it: 151 marks level 4 and
    // 155 level 0, and likewise from 160.
    for (const bool speed : {false, true}) {
        const int first = speed ? 160 : 150;
        list.push_back({first, 180, 90, Rgb, false, [speed](QPainter& p, QSizeF s) { DrawFilterScale(p, s, speed); }});
        // Marker j is drawn over the scale when level 5 - j is selected.
        for (int j = 1; j <= 5; ++j)
            list.push_back({first + j, 180, 90, Rgba, false,
                            [speed, j](QPainter& p, QSizeF s) { DrawFilterMarker(p, s, speed, 5 - j); }});
    }
    list.push_back({170, 135, 137, Rgb, false, DrawFilterGrid});
    list.push_back({171, 112, 87, Rgb, false, DrawMotorFlange});
    list.push_back({172, 400, 335, GrayAlpha, false, DrawCableSchematic});
}

void AddLampsAndIcons(std::vector<TPictureEntry>& list)
{
    // The same two lamps are stored under both id ranges, 200 and 201 as well as 20200 and 20201.
    for (const int first : {200, 20200}) {
        list.push_back({first, 10, 10, Rgba, true, [](QPainter& p, QSizeF s) { DrawLamp(p, s, false); }});
        list.push_back({first + 1, 10, 10, Rgba, true, [](QPainter& p, QSizeF s) { DrawLamp(p, s, true); }});
    }
    list.push_back({250, 145, 57, Rgba, true, [](QPainter& p, QSizeF s) { DrawMessageIcon(p, s, false); }});
    list.push_back({251, 145, 57, Rgba, true, [](QPainter& p, QSizeF s) { DrawMessageIcon(p, s, true); }});
    list.push_back({300, 100, 23, Rgba, true, DrawRadioInverter});
    list.push_back({301, 100, 23, Rgb, false, DrawAnalogueInput});
    list.push_back({302, 100, 23, Rgba, true, DrawEncoderInput});
    list.push_back({303, 100, 23, Rgb, false, DrawDigitalOutput});
}

void AddCommands(std::vector<TPictureEntry>& list)
{
    for (const int first : {20000, 20100}) {
        for (int i = 0; i < 18; ++i) {
            // Commands stored without alpha, the same ones in both sizes. The glyph number is one
            // above the offset, so 20004 and 20104 both show command 5.
            const bool rgb = i == 4 || i == 5 || i == 14 || i == 16 || i == 17;
            list.push_back({first + i, 32, first == 20000 ? 32 : 20, rgb ? Rgb : Rgba, false,
                            [i](QPainter& p, QSizeF s) { DrawCommandGlyph(p, s, i + 1); }});
        }
    }
}

} // namespace

std::vector<TPictureEntry> PictureInventory()
{
    std::vector<TPictureEntry> list;
    AddToolBar(list);
    AddMotors(list);
    AddFilters(list);
    AddLampsAndIcons(list);
    AddCommands(list);
    // The helpers do not append in id order: 20200 comes before 250 and 20000. No two entries
    // share an id, so the order is fully determined.
    std::sort(list.begin(), list.end(), [](const TPictureEntry& a, const TPictureEntry& b) { return a.Id < b.Id; });
    return list;
}

} // namespace picturegen
