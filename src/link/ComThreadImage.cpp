// ComThread: the register image, read in pages of 128 bytes with 'Q'; reads queued behind it
// are answered from the pages it holds until the end marker runs.
#include "link/ComThread.h"

#include "platform/WindowMessages.h"

#include <algorithm>

namespace vx {

namespace {

constexpr int PageBytes = 128;
constexpr std::uint8_t PageCommand = 'Q';
constexpr int ProgressCaptionImage = 163;
constexpr int QueueArgPages = TComRequest::ArgRegister;
constexpr int QueueArgWidth = TComRequest::ArgWidth;

// The first register of a page travels as one byte, so width 2 has four pages, width 4 eight.
bool ValidImageRequest(int pages, int width)
{
    if (width != 2 && width != 4)
        return false;
    const int maxPages = width == 2 ? 4 : 8;
    return pages >= 1 && pages <= maxPages && pages * PageBytes <= ComThread::ImageSize;
}

} // namespace

void ComThread::QueueReadRegisterImage(int pages, int width)
{
    if (!ValidImageRequest(pages, width))
        return;
    std::lock_guard lock(FProducerMutex);
    const int state = FState;
    if (state != csRunQueue && state != csReconnect)
        return;
    Enqueue(&ComThread::DoReadRegisterImage, {{QueueArgPages, pages}, {QueueArgWidth, width}});
}

void ComThread::QueueEndRegisterImage()
{
    std::lock_guard lock(FProducerMutex);
    const int state = FState;
    if (state != csRunQueue && state != csReconnect)
        return;
    Enqueue(&ComThread::DoEndRegisterImage, {});
}

void ComThread::DoReadRegisterImage(const TComRequest& request)
{
    const int pages = request.Args[QueueArgPages];
    const int width = request.Args[QueueArgWidth];
    if (width != FImageWidth)
        ClearImage();  // pages of another width say nothing about these offsets
    FImageWidth = width;
    Post(WM_VX_PROGRESS, 0, ProgressCaptionImage);
    for (int page = 0; page < pages; ++page)
        ReadImagePage(page, pages, width);
    Post(WM_VX_PROGRESS, 100, ProgressCaptionImage);
}

void ComThread::ReadImagePage(int page, int pages, int width)
{
    const int first = (PageBytes / width) * page;
    FFraming.SendCommandByte(PageCommand);
    FFraming.PutValue(static_cast<std::uint8_t>(FAddress.load()));
    FFraming.PutValue(static_cast<std::uint8_t>(first));
    FFraming.SendEndSync();
    ReceiveReadReplyStart();
    // The page is stored only where it was asked for, and only inside the image.
    const int replyFirst = FFraming.GetU8();
    if (replyFirst != first)
        throw ReplyFailure;
    if (FFraming.GetU8() != PageBytes)
        throw ReplyFailure;
    const int offset = width * first;
    if (offset + PageBytes > ImageSize)
        throw ReplyFailure;
    FSerCom.Receive(2 * PageBytes + 2);
    for (int i = 0; i < PageBytes; ++i) {
        FRegisterImage[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(FFraming.GetU8());
        if (i == 64)
            Post(WM_VX_PROGRESS, (page * 100 + 50) / pages, ProgressCaptionImage);
    }
    FFraming.GetEndSync();
    std::fill_n(FImageCovered.begin() + offset, PageBytes, true);
    FImageValid = true;
    Post(WM_VX_PROGRESS, (page + 1) * 100 / pages, ProgressCaptionImage);
}

void ComThread::DoEndRegisterImage(const TComRequest&)
{
    ClearImage();
}

void ComThread::ClearImage()
{
    FImageValid = false;
    FImageCovered.fill(false);
}

bool ComThread::ImageValue(int reg, int widthBytes, int& value) const
{
    if (!FImageValid || reg < 0)
        return false;
    const int n = widthBytes == 4 ? 4 : 2;
    const int offset = reg * FImageWidth;
    if (offset + n > ImageSize)
        return false;
    for (int i = 0; i < n; ++i)
        if (!FImageCovered[static_cast<std::size_t>(offset + i)])
            return false;
    std::uint32_t bits = 0;
    for (int i = 0; i < n; ++i)
        bits |= static_cast<std::uint32_t>(FRegisterImage[static_cast<std::size_t>(offset + i)]) << (8 * i);
    value = n == 4 ? static_cast<std::int32_t>(bits) : static_cast<std::int16_t>(bits & 0xFFFF);
    return true;
}

} // namespace vx
