/*
 * Builds the editor's widgets, lays them out by program mode and draws the program rows.
 * FormResize picks one of three layouts; the one with rows ends in Redraw, which fills the
 * jump-line image, the rows and the debug pointer from FTopIndex on. Redraw also works out the
 * width of the jump-line area and goes back through FormResize when it changed. Scrolling only
 * moves FTopIndex and redraws. The constructor makes all the panels before it hands the editor to
 * the state as its view.
 */
#include "plov/gui/PlovWare.h"

#include "pictures/PictureUseLists.h"
#include "pictures/qt/ImageListPixmap.h"
#include "plov/CommandDescriber.h"
#include "plov/gui/PlovWareSelectCommand.h"
#include "plov/gui/PlovWareLineArea.h"
#include "platform/Windows1252.h"
#include "platform/qt/HintDelays.h"
#include "ui/LanguageTargets.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace vx {

// Layout and drawing passes nest (a resize redraws, a redraw may resize); the window shows
// the result once, when the outermost pass ends.
class TPlovWare::TUpdateLock {
public:
    explicit TUpdateLock(TPlovWare& form) : FForm(form)
    {
        if (FForm.FUpdateLocks++ == 0)
            FForm.setUpdatesEnabled(false);
    }
    ~TUpdateLock()
    {
        if (--FForm.FUpdateLocks == 0)
            FForm.setUpdatesEnabled(true);
    }
    // A copy would lower the count a second time for one raise and turn painting on too early.
    TUpdateLock(const TUpdateLock&) = delete;
    TUpdateLock& operator=(const TUpdateLock&) = delete;

private:
    TPlovWare& FForm;
};

namespace {

constexpr int TopPanelHeight = 33;
// In milliseconds. Each scroll starts the timer anew and its handler stops it, so it runs until 20
// seconds after the last scroll.
constexpr int MouseScrollHoldOff = 20000;
constexpr int HintShowDelay = 200;
constexpr int HintHideDelay = 32767;

QPushButton* AddButton(QWidget* parent, const char* caption, int left, int width)
{
    auto* button = new QPushButton(caption, parent);
    // 4 above, 25 high and 4 below add up to TopPanelHeight.
    button->setGeometry(left, 4, width, 25);
    return button;
}

QLabel* AddLabel(QWidget* parent, const char* caption, const QRect& bounds)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(bounds);
    label->setWordWrap(true);
    return label;
}

QImage DebugPointerPicture()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y) {
        // Makes a triangle that points right: rows 0 and 15 have one pixel, rows 7 and 8 reach
        // furthest, from x = 0 to 14.
        const int reach = y < 8 ? y : 15 - y;
        for (int x = 0; x <= reach * 2 && x < 16; ++x)
            image.setPixel(x, y, 0xFFFF0000);
    }
    return image;
}

} // namespace

TPlovWare::TPlovWare(IPlovPrompt& prompt, TPlovWareSelectCommand& palette, QWidget* parent)
    : QWidget(parent)
    , FState(std::make_unique<TPlovWareState>(prompt))
    , FPalette(palette)
{
    setWindowTitle("PlovWare");
    CreateRunPanel();
    FLineArea = new TPlovWareLineArea(this);
    FLineArea->hide();
    FClientPanel = new QWidget(this);
    FClientPanel->hide();
    FDebugPointer = new QLabel(FClientPanel);
    FDebugPointer->setPixmap(QPixmap::fromImage(DebugPointerPicture()));
    FDebugPointer->setGeometry(40, -16, 16, 16);
    FDebugPointer->hide();
    FScrollBar = new QScrollBar(Qt::Vertical, this);
    FScrollBar->setPageStep(0);
    FScrollBar->hide();
    // actionTriggered comes from the user's moves and not from setValue, so FormMouseWheel has to
    // redraw on its own. At this moment sliderPosition is already the new place, while value still
    // holds the old one.
    connect(FScrollBar, &QScrollBar::actionTriggered, this,
            [this](int) { ScrollBarScroll(FScrollBar->sliderPosition()); });
    CreateNewProgramPanel();
    FBinInfoLabel = AddLabel(this, "", QRect(8, TopPanelHeight + 8, 600, 20));
    FBinInfoLabel->hide();

    CreatePopupMenu();

    FMouseScroll = new QTimer(this);
    FMouseScroll->setInterval(MouseScrollHoldOff);
    connect(FMouseScroll, &QTimer::timeout, this, &TPlovWare::tmMouseScrollTimer);

    SetApplicationHintDelays(HintShowDelay, HintHideDelay);
    // Not before the panels exist: a view call such as Relayout runs FormResize, which uses them
    // without a null check.
    FState->SetView(this);
    FScrollBar->setMaximum(Program().GetLastIndex());
    Program().SetProgramMode(pmNone);
    FormCreate();
}

TPlovWare::~TPlovWare()
{
    // The state is a member and is destroyed after this body, so it must let go of the view while
    // the editor is still whole.
    FState->SetView(nullptr);
}

void TPlovWare::CreateRunPanel()
{
    FTopPanel = new QWidget(this);
    FTopPanel->setGeometry(0, 0, width(), TopPanelHeight);
    FTopPanel->hide();
    FTransferButton = AddButton(FTopPanel, "&Transfer and Start", 4, 120);
    FStartButton = AddButton(FTopPanel, "&Start", 128, 60);
    FStopButton = AddButton(FTopPanel, "S&top", 192, 60);
    FStopButton->setEnabled(false);
    FPauseButton = AddButton(FTopPanel, "&Pause", 256, 60);
    FPauseButton->setEnabled(false);
    FSingleStepButton = AddButton(FTopPanel, "S&ingle Step", 320, 80);
    FSingleStepButton->setEnabled(false);
    FUserRegisterButton = AddButton(FTopPanel, "Define user registers", 692, 140);
    FDebugInfoLabel = AddLabel(FTopPanel, "", QRect(404, 2, 120, 14));
    FCHSLabel = AddLabel(FTopPanel, "Checksum:", QRect(404, 17, 120, 14));
    FTransferedLabel = AddLabel(FTopPanel, "Program not transferred", QRect(528, 8, 160, 16));
    FTransferedLabel->setStyleSheet("color: red");
    // With tab focus only, a mouse click on a run button leaves the keyboard focus where it was,
    // for example on a program row.
    for (QPushButton* button : {FTransferButton, FStartButton, FStopButton, FPauseButton, FSingleStepButton})
        button->setFocusPolicy(Qt::TabFocus);
    connect(FTransferButton, &QPushButton::clicked, this, &TPlovWare::TransferButtonClick);
    connect(FUserRegisterButton, &QPushButton::clicked, this, &TPlovWare::UserRegisterButtonClick);
    connect(FStartButton, &QPushButton::clicked, this, &TPlovWare::StartButtonClick);
    connect(FStopButton, &QPushButton::clicked, this, &TPlovWare::StopButtonClick);
    connect(FPauseButton, &QPushButton::clicked, this, &TPlovWare::PauseButtonClick);
    connect(FSingleStepButton, &QPushButton::clicked, this, &TPlovWare::SingleStepButtonClick);
}

void TPlovWare::CreateNewProgramPanel()
{
    // The height of the first group and the top of the second are only starting values;
    // LayoutNewProgram sets both from the explanation that is shown last.
    FNewProgram = new QWidget(this);
    FProgramTypeGroupBox = new QGroupBox("Select program type for new program", FNewProgram);
    FProgramTypeGroupBox->setGeometry(8, 8, 560, 150);
    FRelAbsBtn = new QPushButton("Relative + absolute", FProgramTypeGroupBox);
    FRelAbsBtn->setGeometry(16, 24, 160, 32);
    FRelAbsLabel = AddLabel(FProgramTypeGroupBox,
                            "With this mode it possible to use both absolute and relative positioning. But the "
                            "moving range will be limited.",
                            QRect(184, 22, 360, 36));
    FEndlessRelativeBtn = new QPushButton("Endless relative", FProgramTypeGroupBox);
    FEndlessRelativeBtn->setGeometry(16, 72, 160, 32);
    FEndlessRelLabel = AddLabel(FProgramTypeGroupBox,
                                "This mode is only for relative movement, but there will be no limit on the move "
                                "range.",
                                QRect(184, 70, 360, 36));
    FProgramGroupBox = new QGroupBox("Program", FNewProgram);
    FProgramGroupBox->setGeometry(8, 166, 560, 72);
    FUploadBtn = new QPushButton("Upload from module", FProgramGroupBox);
    FUploadBtn->setGeometry(16, 24, 160, 32);
    FLabel1 = AddLabel(FProgramGroupBox, "Use this to upload a program previously downloaded to the module.",
                       QRect(184, 22, 360, 36));
    connect(FRelAbsBtn, &QPushButton::clicked, this, &TPlovWare::RelAbsBtnClick);
    connect(FEndlessRelativeBtn, &QPushButton::clicked, this, &TPlovWare::EndlessRelBtnClick);
    connect(FUploadBtn, &QPushButton::clicked, this, &TPlovWare::UploadBtnClick);
}

// Qt paints every widget double-buffered already; what is left is the jump cursor.
void TPlovWare::FormCreate()
{
    FJumpCursor = JumpCursor();
    // Runs on through both lists, so the second continues where the first ended. Images past the
    // fourth are ignored, and a slot that gets none stays a null image.
    std::size_t next = 0;
    for (std::size_t load = 0; load < 2; ++load) {
        const TImageList list = LoadUseList(8, load, 1);
        for (int i = 0; i < list.Count() && next < FEditorPictures.size(); ++i)
            FEditorPictures[next++] = ImageListImage(list, i).copy(0, 0, 10, 10);
    }
}

int TPlovWare::ScrollBarWidth() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int TPlovWare::AreaHeight() const
{
    return std::max(0, height() - FTopPanel->height());
}

void TPlovWare::FormResize()
{
    TUpdateLock lock(*this);
    // Undoes what LayoutBinaryOnly did; that layout disables the button again if the mode is still
    // binary only.
    FUserRegisterButton->setEnabled(true);
    FTopPanel->setGeometry(0, 0, width(), TopPanelHeight);
    // Keeps 4 pixels from the right edge but never goes left of 692, where it would cover the
    // transfer label that ends at 688. A width of 900 gives 756; a width of 800 would give 656 and
    // so stays at 692.
    FUserRegisterButton->move(std::max(692, width() - FUserRegisterButton->width() - 4), 4);
    switch (Program().GetProgramMode()) {
    case pmRelativeAbsolute:
    case pmEndlessRelative:
        LayoutRows();
        break;
    case pmBinaryOnly:
        LayoutBinaryOnly();
        break;
    case pmNone:
        LayoutNewProgram();
        break;
    }
}

void TPlovWare::LayoutRows()
{
    FScrollBar->show();
    FLineArea->show();
    FTopPanel->show();
    FClientPanel->show();
    FNewProgram->hide();
    FBinInfoLabel->hide();
    FPalette.RefreshNames();
    // Whole rows only: a window 333 high leaves 300 below the run panel, which makes 10 rows and
    // an empty strip of 20 pixels.
    const int rows = std::clamp(AreaHeight() / RowHeight, 0, MaxRows);
    // FRowCount still holds the former count through these three loops: surplus rows go, kept rows
    // get the new width, and missing rows are made. It may change only after them.
    for (int row = rows; row < FRowCount; ++row)
        FreeRow(row);
    for (int row = 0; row < std::min(rows, FRowCount); ++row)
        PlaceRowLabels(row);
    for (int row = FRowCount; row < rows; ++row)
        CreateRow(row);
    FRowCount = rows;
    FScrollBar->setPageStep(0);
    FScrollBar->setSingleStep(1);
    const int w = width();
    const int s = ScrollBarWidth();
    const int top = FTopPanel->height();
    const int h = AreaHeight();
    FClientPanel->setGeometry(FLineWidth, top, std::max(0, w - s - FLineWidth), h);
    FScrollBar->setGeometry(w - s, top, s, h);
    FLineArea->setGeometry(0, top, FLineWidth, h);
    // At least 1 x 1, because a QImage without width or height is null and cannot be drawn on. Its
    // pixels are undefined until Redraw draws them.
    FLineImage = QImage(std::max(1, FLineWidth), std::max(1, h), QImage::Format_RGB32);
    // Must stay last: it may find another line width and run this whole layout again, after which
    // the sizes held here are out of date.
    Redraw();
}

void TPlovWare::CreateRow(int row)
{
    const auto at = static_cast<std::size_t>(row);
    auto* button = new QPushButton(FClientPanel);
    button->setGeometry(0, row * RowHeight, 40, RowHeight);
    button->setIconSize(QSize(32, 20));
    // A row made while a jump target is being chosen starts with the jump cursor like the others.
    button->setCursor(cursor());
    BindRowButton(button);
    // A child added to a parent that is already visible stays hidden until it is shown itself.
    button->show();
    QFont font = button->font();
    font.setPointSize(10);
    auto makeLabel = [&](Qt::Alignment horizontal) {
        // The row number is only a first text; ShowRow replaces it.
        auto* label = new QLabel(QString::number(row), FClientPanel);
        label->setAlignment(horizontal | Qt::AlignVCenter);
        label->setWordWrap(true);
        label->setFont(font);
        BindRowLabel(label);
        label->show();
        return label;
    };
    FRowButtons[at] = button;
    FRowDescLabels[at] = makeLabel(Qt::AlignLeft);
    FRowNumberLabels[at] = makeLabel(Qt::AlignRight);
    PlaceRowLabels(row);
}

void TPlovWare::FreeRow(int row)
{
    const auto at = static_cast<std::size_t>(row);
    delete FRowButtons[at];
    delete FRowDescLabels[at];
    delete FRowNumberLabels[at];
    // RowOfButton compares all MaxRows entries, so a freed row must not leave its old address
    // behind.
    FRowButtons[at] = nullptr;
    FRowDescLabels[at] = nullptr;
    FRowNumberLabels[at] = nullptr;
}

void TPlovWare::PlaceRowLabels(int row)
{
    const auto at = static_cast<std::size_t>(row);
    const int top = row * RowHeight;
    FRowNumberLabels[at]->setGeometry(50, top, 30, RowHeight);
    // Taken from the form's width because LayoutRows sizes the client panel only after the labels.
    // The 84 is the label's left edge, 80, and a margin of 4: with a form of 800, a line area of
    // 100 and a scroll bar of 16, the label is 600 wide and ends at 680 in a panel of 684.
    const int width = std::max(0, this->width() - FLineWidth - ScrollBarWidth() - 84);
    FRowDescLabels[at]->setGeometry(80, top, width, RowHeight);
}

void TPlovWare::LayoutBinaryOnly()
{
    FScrollBar->hide();
    FLineArea->hide();
    FClientPanel->hide();
    FNewProgram->hide();
    FTopPanel->show();
    FBinInfoLabel->show();
    const TByteStream* binary = Program().BinaryProgram();
    const auto size = static_cast<unsigned short>(binary ? binary->Size() : 0);
    FBinInfoLabel->setText(QString("Source for the program is not available. The binary program is %1 Bytes")
                               .arg(size));
    FBinInfoLabel->adjustSize();
    FTransferButton->setEnabled(false);
    FSingleStepButton->setEnabled(false);
    FUserRegisterButton->setEnabled(false);
}

void TPlovWare::LayoutNewProgram()
{
    // Families 1 and 17 are offered only the relative + absolute type; the others get the endless
    // type as well.
    const bool stepper = FMotorFamily == 1 || FMotorFamily == 17;
    QLabel* explanation = stepper ? FRelAbsLabel : FEndlessRelLabel;
    FEndlessRelativeBtn->setVisible(!stepper);
    FEndlessRelLabel->setVisible(!stepper);
    // The box ends 7 below the last explanation shown: 22 + 36 + 7 = 65 high with one type, 70 +
    // 36 + 7 = 113 with two. The program group follows 7 further down, at 80 or 128.
    FProgramTypeGroupBox->resize(FProgramTypeGroupBox->width(), explanation->y() + explanation->height() + 7);
    FProgramGroupBox->move(FProgramGroupBox->x(), FProgramTypeGroupBox->y() + FProgramTypeGroupBox->height() + 7);
    FScrollBar->hide();
    FLineArea->hide();
    FTopPanel->hide();
    FClientPanel->hide();
    FBinInfoLabel->hide();
    FNewProgram->setGeometry(0, 0, width(), height());
    FNewProgram->show();
}

void TPlovWare::Redraw()
{
    CGraphicProgram& program = Program();
    std::uint16_t target = 0;
    std::uint16_t lane = 0;
    program.GetJumpInfo(0, target, lane);
    const int lanes = program.JumpLines().GetLaneCount();
    // 8 pixels a lane and 3 more, at least 100, but no more than half the window, which wins over
    // the minimum. 20 lanes ask for 163; in a window 300 wide they get 150.
    int w = std::max(lanes * 8 + 3, 100);
    if (width() * 50 / 100 < w)
        w = width() * 50 / 100;
    if (w != FLineWidth) {
        // Stored before FormResize, so that the Redraw at the end of LayoutRows finds the same
        // width and goes on to draw instead of coming back here. The image also has to be made
        // anew at this width, which only the layout does.
        FLineWidth = w;
        FormResize();
        return;
    }
    TUpdateLock lock(*this);
    // The last index itself, with no page taken off, so the last element can be scrolled up to the
    // top row.
    FScrollBar->setMaximum(program.IsEmpty() ? 0 : program.GetLastIndex());
    DrawJumpLines();
    for (int row = 0; row < FRowCount; ++row)
        ShowRow(row, FTopIndex + row);
    FLineArea->SetImage(FLineImage);
    PlaceDebugPointer();
}

void TPlovWare::DrawJumpLines()
{
    TJumpLineView view;
    view.TopIndex = FTopIndex;
    view.RowCount = FRowCount;
    view.LineWidth = FLineWidth;
    view.Face = palette().color(QPalette::Button);
    DrawJumpLineArea(FLineImage, Program(), view);
}

void TPlovWare::ShowRow(int row, int index)
{
    const auto at = static_cast<std::size_t>(row);
    QPushButton* button = FRowButtons[at];
    std::uint8_t commandId = 0;
    const bool exists = ElementAt(index, commandId);
    // The reference keeps the temporary null image alive to the end of the method, so a row
    // without an element simply gets an empty icon.
    const QImage& glyph = exists ? FPalette.GetSmallGlyph(commandId) : QImage();
    button->setIcon(glyph.isNull() ? QIcon() : QIcon(QPixmap::fromImage(glyph)));
    button->resize(40, RowHeight);

    const SRowText text = TCommandDescriber(Program(), FMotorFamily).RowText(static_cast<std::uint16_t>(index));
    // fromStdString reads UTF-8, so the Windows-1252 bytes of the program's texts have to be
    // decoded first, or letters beyond ASCII come out wrong.
    const QString hint = QString::fromStdString(DecodeWindows1252(text.Hint));
    QLabel* number = FRowNumberLabels[at];
    number->setText(QString::fromStdString(DecodeWindows1252(text.Number)));
    number->setToolTip(hint);
    QLabel* description = FRowDescLabels[at];
    const QString full = QString::fromStdString(DecodeWindows1252(text.Description));
    // The room comes from the geometry that PlaceRowLabels set, so a row must be placed before it
    // is shown.
    const int room = description->contentsRect().width();
    description->setText(description->fontMetrics().elidedText(full, Qt::ElideRight, room));
    description->setToolTip(hint);
}

void TPlovWare::PlaceDebugPointer()
{
    const TPlovCode* code = FState->Code();
    if (!code)
        return;
    int element = code->ElementOfAddress(FProgramAddress);
    // After the subtraction below, an element counts from 0 like a row index. The limit still lets
    // through the position just behind the last element; anything further becomes -1, meaning no
    // row.
    if (element > Program().GetLastIndex() + 2)
        element = -1;
    else
        element -= 1;
    const int row = element - FTopIndex;
    if (element == -1 || row < 0 || row >= FRowCount) {
        // Out of sight above the panel's top edge rather than hidden.
        FDebugPointer->move(FDebugPointer->x(), -FDebugPointer->height());
        return;
    }
    // Centred on the row: element index 4 with top index 2 is row 2, so the top is 56 + 14 - 8 =
    // 62.
    const int top = row * RowHeight + RowHeight / 2 - FDebugPointer->height() / 2;
    FDebugPointer->move(FRowButtons[static_cast<std::size_t>(row)]->x() + 40, top);
    FDebugPointer->show();
    // Rows created after the pointer lie above it, and it overlaps the left end of the number
    // label.
    FDebugPointer->raise();
}

void TPlovWare::SetJumpCursor(bool on)
{
    FJumpCursorOn = on;
    setCursor(on ? FJumpCursor : QCursor(Qt::ArrowCursor));
    FClientPanel->setCursor(cursor());
    // CreateRow gave each button a cursor of its own, so the buttons no longer inherit the panel's
    // and need the change one by one.
    for (int row = 0; row < FRowCount; ++row)
        FRowButtons[static_cast<std::size_t>(row)]->setCursor(cursor());
}

int TPlovWare::RowOfButton(const QObject* control) const
{
    for (int row = 0; row < MaxRows; ++row) {
        // Unused rows hold null, so without the first test a null control would match one of them.
        if (control && FRowButtons[static_cast<std::size_t>(row)] == control)
            return row;
    }
    return -1;
}

void TPlovWare::ScrollBarScroll(int position)
{
    FTopIndex = static_cast<std::uint16_t>(std::max(0, position));
    Redraw();
    FMouseScroll->start();
}

void TPlovWare::FormMouseWheel(int delta)
{
    const int before = FScrollBar->value();
    // 120 is one notch of the wheel, positive when turned away from the user: from 10, a delta of
    // -240 leads to 12. setValue keeps the result within the range, so the value is read back for
    // FTopIndex, and at either end nothing is redrawn.
    FScrollBar->setValue(before - delta / 120);
    FTopIndex = static_cast<std::uint16_t>(FScrollBar->value());
    if (FScrollBar->value() != before)
        Redraw();
    FMouseScroll->start();
}

void TPlovWare::tmMouseScrollTimer()
{
    FMouseScroll->stop();
}

void TPlovWare::NumberLabelClick()
{
    // With the focus there, the arrow keys scroll the program.
    FScrollBar->setFocus();
}

bool TPlovWare::IsRelAbsProgram() const
{
    return FState->Program().GetProgramMode() == pmRelativeAbsolute;
}

void TPlovWare::ApplyMotorFamily(int family)
{
    // Stored first, since LayoutNewProgram and ShowRow read it during the layout.
    FMotorFamily = family;
    FormResize();
}

void TPlovWare::EndJumpTargetChoice()
{
    // -1 stands for no pending choice, as a source row is never negative.
    FJumpSource = -1;
    SetJumpCursor(false);
}

void TPlovWare::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TPlovWare::wheelEvent(QWheelEvent* event)
{
    FormMouseWheel(event->angleDelta().y());
    // An accepted wheel event is not passed on to the window the editor is docked in.
    event->accept();
}

void TPlovWare::RegisterTexts(TLanguageTargets& targets)
{
    const std::pair<int, QObject*> captions[] = {
        {3702, FProgramTypeGroupBox}, {3703, FRelAbsBtn},     {3704, FRelAbsLabel},      {3705, FEndlessRelativeBtn},
        {3706, FEndlessRelLabel},     {3707, FProgramGroupBox}, {3708, FUploadBtn},       {3709, FLabel1},
        {3712, FStartButton},         {3713, FStopButton},    {3714, FPauseButton},      {3715, FSingleStepButton},
        {3736, FUserRegisterButton},  {3741, FUserRegisterButton},
    };
    for (const auto& [id, control] : captions)
        targets.Caption(id, control);
    TPlovTexts& texts = FState->Texts();
    for (std::size_t index = 0; index < texts.size(); ++index) {
        const int id = PlovTextLanguageId(static_cast<int>(index));
        // Hands over the address of the string inside the state, which the editor owns, so the
        // pointer is good only as long as the editor lives.
        if (id >= 0)
            targets.Member(id, &texts[index]);
    }
}

} // namespace vx
