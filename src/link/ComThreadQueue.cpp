// ComThread: the request ring, the poll list, the waiters and the write progress.
#include "link/ComThread.h"

#include "platform/WindowMessages.h"

namespace vx {

namespace {

// What a full ring throws to the producer.
constexpr int RingFullFailure = 1;

// The register byte of the read and write frames.
bool IsMotorRegister(int reg)
{
    return reg >= 0 && reg <= 255;
}

} // namespace

// Full means that one more step of the tail would reach the head. One slot therefore stays unused
// and the ring holds at most RingSize - 1 requests; without that gap a full ring and an empty one
// would both have head equal to tail. The acquire load pairs with the release store in
// RequestDone, so a slot is reused only after the worker has finished with it.
bool ComThread::RingFull() const
{
    const int tail = FRingTail.load(std::memory_order_relaxed);
    return (tail + 1) % RingSize == FRingHead.load(std::memory_order_acquire);
}

// Caller holds the producer lock.
void ComThread::Enqueue(TComRequest::TJob job, std::initializer_list<std::pair<int, int>> args)
{
    // The throw comes before the slot is touched and nothing is published, so a refused request
    // leaves the ring as it was.
    if (RingFull())
        throw RingFullFailure;
    TComRequest& entry = FRing[static_cast<std::size_t>(FRingTail.load(std::memory_order_relaxed))];
    // The slot may hold a request from an earlier lap. Clearing it keeps old arguments from
    // leaking into a job that sets only some of them.
    entry = TComRequest{};
    entry.Job = job;
    for (const auto& [index, value] : args)
        entry.Args[static_cast<std::size_t>(index)] = value;
    CommitRequest();
}

void ComThread::CommitRequest()
{
    const int next = (FRingTail.load(std::memory_order_relaxed) + 1) % RingSize;
    if (next == FRingHead.load(std::memory_order_acquire))
        throw RingFullFailure;
    // The entry is complete: publish it.
    FRingTail.store(next, std::memory_order_release);
    // Set after the tail is stored, so that a worker woken by it finds the new entry.
    FWorkEvent.Set();
}

// Empties the ring by moving the head up to the tail. The producer lock keeps the tail still
// meanwhile, so no request slips in unreported. RequestDone stores the head without this lock, so
// the two must not run at the same time.
void ComThread::DiscardRing()
{
    std::lock_guard lock(FProducerMutex);
    const int tail = FRingTail.load(std::memory_order_acquire);
    // A scope window waits for its job's last message; it gets it for a dropped job too.
    for (int i = FRingHead.load(std::memory_order_relaxed); i != tail; i = (i + 1) % RingSize)
        PostDiscardedScopeJob(FRing[static_cast<std::size_t>(i)]);
    FRingHead.store(tail, std::memory_order_release);
}

// Copies the next request but leaves it in place; RequestDone moves past it. Until that call the
// same request is handed out again. The ring goes first, and the poll list gets a turn only when
// the ring is empty. False means that there is nothing to do in either.
bool ComThread::TakeRequest(TComRequest& request, bool& fromRing)
{
    const int head = FRingHead.load(std::memory_order_relaxed);
    if (head != FRingTail.load(std::memory_order_acquire)) {
        request = FRing[static_cast<std::size_t>(head)];
        fromRing = true;
        return true;
    }
    std::lock_guard lock(FPollMutex);
    if (FPollCount == 0)
        return false;
    if (FPollIndex >= FPollCount)
        FPollIndex = 0;
    request = FPollList[static_cast<std::size_t>(FPollIndex)];
    fromRing = false;
    return true;
}

// Must get the fromRing that TakeRequest returned for this request, or the wrong queue advances. A
// ring entry is freed; a poll entry stays listed and only the turn moves on, so with 11 entries
// index 10 is followed by 0.
void ComThread::RequestDone(bool fromRing)
{
    if (fromRing) {
        const int head = FRingHead.load(std::memory_order_relaxed);
        FRingHead.store((head + 1) % RingSize, std::memory_order_release);
        return;
    }
    std::lock_guard lock(FPollMutex);
    if (FPollCount > 0)
        FPollIndex = (FPollIndex + 1) % FPollCount;
}

// Looks at the ring alone, not at the poll list. A ring request that is being carried out still
// counts until RequestDone.
bool ComThread::IsQueueEmpty() const
{
    return FRingHead.load() == FRingTail.load();
}

int ComThread::PendingRequests() const
{
    // Adding RingSize keeps the difference from going negative after a wrap: head at RingSize - 1
    // and tail at 2 give 3.
    return (FRingTail.load() - FRingHead.load() + RingSize) % RingSize;
}

// False means only that the register is out of range. A read dropped because the ring or the poll
// list is full still answers true, so true is no promise that a value will arrive.
bool ComThread::QueueReadRegister(int address, int reg, int replaceRegister, bool cyclic, int width)
{
    if (!IsMotorRegister(reg))
        return false;
    if (width == 0)
        width = 2;
    if (!cyclic) {
        std::lock_guard lock(FProducerMutex);
        if (RingFull())
            return true;  // a full ring drops a one-shot read without a word
        Enqueue(&ComThread::DoReadRegister,
                {{TComRequest::ArgAddress, address}, {TComRequest::ArgRegister, reg}, {TComRequest::ArgWidth, width}});
        return true;
    }
    std::lock_guard lock(FPollMutex);
    if (FPollCount >= PollSize)
        return true;
    auto isReadOf = [](const TComRequest& entry, int r) {
        return entry.Job == &ComThread::DoReadRegister && entry.Args[TComRequest::ArgRegister] == r;
    };
    // The new register takes over the entry in place, so the list does not grow and the turn order
    // stays. The width is set outright here and may shrink. A negative replaceRegister, or one
    // that is not listed, falls through to the search below.
    if (replaceRegister >= 0) {
        for (int i = 0; i < FPollCount; ++i) {
            TComRequest& entry = FPollList[static_cast<std::size_t>(i)];
            if (isReadOf(entry, replaceRegister)) {
                entry.Args[TComRequest::ArgRegister] = reg;
                entry.Args[TComRequest::ArgWidth] = width;
                return true;
            }
        }
    }
    for (int i = 0; i < FPollCount; ++i) {
        TComRequest& entry = FPollList[static_cast<std::size_t>(i)];
        if (isReadOf(entry, reg)) {
            // A register already polled gets no second entry, only the larger width: 2 listed and
            // 4 asked gives 4, while 4 listed and 2 asked stays 4.
            if (width > entry.Args[TComRequest::ArgWidth])
                entry.Args[TComRequest::ArgWidth] = width;
            return true;
        }
    }
    TComRequest& entry = FPollList[static_cast<std::size_t>(FPollCount++)];
    entry = TComRequest{};
    entry.Job = &ComThread::DoReadRegister;
    entry.Args[TComRequest::ArgAddress] = address;
    entry.Args[TComRequest::ArgRegister] = reg;
    entry.Args[TComRequest::ArgWidth] = width;
    FWorkEvent.Set();
    return true;
}

// True does not mean that the write was queued: outside the two accepting states it is only echoed
// or dropped. A full ring throws RingFullFailure instead of returning.
bool ComThread::QueueWriteRegister(int address, int reg, int value, int width)
{
    {
        std::lock_guard lock(FProducerMutex);
        const int state = FState;
        if (state == csRunQueue || state == csReconnect) {
            if (!IsMotorRegister(reg))
                return false;
            Enqueue(&ComThread::DoWriteRegister, {{TComRequest::ArgAddress, address},
                                                  {TComRequest::ArgRegister, reg},
                                                  {TComRequest::ArgWidth, width},
                                                  {TComRequest::ArgValue, value},
                                                  {TComRequest::ArgBatch, FProgressBatch.load()}});
            // Counted after Enqueue, so a write refused by a full ring never enters the total that
            // the progress waits for.
            ++FWritesQueued;
            return true;
        }
    }
    // Not sent: echo it only while no motor is connected (offline editing), so that a write
    // refused while a motor waits never looks sent.
    if (!FMotorConnected)
        Post(WM_VX_REGVALUE, reg, value);
    return true;
}

// Outside the two accepting states the command is dropped silently, while a full ring throws to
// the caller.
void ComThread::QueueCommand(int address, int code)
{
    std::lock_guard lock(FProducerMutex);
    const int state = FState;
    if (state != csRunQueue && state != csReconnect)
        return;
    Enqueue(&ComThread::DoCommand, {{TComRequest::ArgAddress, address}, {TComRequest::ArgCode, code}});
}

// Rebuilds the list from the standard jobs alone. Cyclic register reads added earlier are lost and
// have to be queued again.
void ComThread::ResetPollList()
{
    static constexpr TComRequest::TJob StandardJobs[] = {
        &ComThread::PollProfibusStatus, &ComThread::PollRidaDidStatus, &ComThread::PollCanOpenText,
        &ComThread::DoZekCommand,       &ComThread::DoEZekCommand,     &ComThread::PollFieldbusText,
        &ComThread::PollFieldbusStatus, &ComThread::PollEthernetText,  &ComThread::PollEthernetStatus,
        &ComThread::PollEthernetAddress, &ComThread::PollEthernetAddress,
    };
    std::lock_guard lock(FPollMutex);
    FPollCount = 0;
    FPollIndex = 0;
    for (TComRequest::TJob job : StandardJobs) {
        TComRequest& entry = FPollList[static_cast<std::size_t>(FPollCount++)];
        entry = TComRequest{};
        entry.Job = job;  // the program-module status jobs run with sub-command 0
    }
}

// Returns a copy made under the lock, so the caller may walk it while the list changes. Entries
// that are not register reads show register 0 and width 0.
std::vector<TPollEntryInfo> ComThread::PollList() const
{
    std::lock_guard lock(FPollMutex);
    std::vector<TPollEntryInfo> list;
    for (int i = 0; i < FPollCount; ++i) {
        const TComRequest& entry = FPollList[static_cast<std::size_t>(i)];
        const bool read = entry.Job == &ComThread::DoReadRegister;
        list.push_back({read, read ? entry.Args[TComRequest::ArgRegister] : 0, read ? entry.Args[TComRequest::ArgWidth] : 0});
    }
    return list;
}

// Keeps the bare pointer for later ServeWaiters calls, so the waiter must outlive them. The
// pointer is stored before the count is released; a reader that sees the new count also sees the
// pointer. Null, or one more than MaxWaiters, is ignored.
void ComThread::AddWaiter(TRegWaiter* waiter)
{
    std::lock_guard lock(FProducerMutex);
    const int count = FWaiterCount.load(std::memory_order_relaxed);
    if (count >= MaxWaiters || !waiter)
        return;
    FWaiters[static_cast<std::size_t>(count)] = waiter;
    FWaiterCount.store(count + 1, std::memory_order_release);
}

void ComThread::ServeWaiters(int reg, int value)
{
    const int count = FWaiterCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        TRegWaiter* waiter = FWaiters[static_cast<std::size_t>(i)];
        if (waiter->Register != reg)
            continue;
        // Both fields are filled before the event is set, so a woken waiter finds the value
        // together with the number of writes completed by then.
        waiter->Value = value;
        waiter->WritesBefore = FWritesCompleted.load();
        if (waiter->Event)
            waiter->Event->Set();
    }
}

void ComThread::ResetWriteProgress()
{
    std::lock_guard lock(FProgressMutex);
    // Writes still in the ring carry the old batch number, and CountWriteDone ignores them from
    // here on.
    ++FProgressBatch;
    FBatchEnded = false;
    FWritesQueued = 0;
    FWritesDone = 0;
    FProgressTotal = 0;
}

// Fixes the batch total; until then CountWriteDone counts but posts nothing. The producer lock
// keeps new writes out while the total is read. With 5 queued and 3 done the total becomes 5, and
// the next two writes post 80 and 100. With all 5 done, the 100 is posted here.
void ComThread::SetWriteProgressText(const std::string& text)
{
    std::lock_guard lock(FProducerMutex);
    FProgressText = text;
    bool endsNow = false;
    {
        std::lock_guard progress(FProgressMutex);
        const int total = FWritesQueued.load();
        const bool complete = total > 0 && FWritesDone >= total;
        // All of it written before the close: no later write posts the end.
        endsNow = complete && !FBatchEnded;
        FBatchEnded = FBatchEnded || complete;
        FProgressTotal = complete ? 0 : total;
    }
    if (endsNow)
        Post(WM_VX_PROGRESS, 100, ProgressCaptionWrites);
}

void ComThread::CountWriteDone(const TComRequest& request)
{
    int percent = -1;
    {
        std::lock_guard progress(FProgressMutex);
        if (request.Args[TComRequest::ArgBatch] != FProgressBatch.load())
            return;
        const int done = ++FWritesDone;
        const int total = FProgressTotal;
        if (total <= 0)
            return;
        percent = done * 100 / total;
        // Clearing the total silences later writes of this batch, and FBatchEnded keeps
        // SetWriteProgressText from posting a second 100.
        if (done >= total) {
            FProgressTotal = 0;
            FBatchEnded = true;
        }
    }
    Post(WM_VX_PROGRESS, percent, ProgressCaptionWrites);
}

} // namespace vx
