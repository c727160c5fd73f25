#include "pictures/PicturePrefetch.h"

#include "pictures/PictureTable.h"
#include "pictures/PictureUseLists.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

namespace vx {

namespace {

struct TPrefetchJob {
    TUseListKey Key;
    TColor Color = 0; // the use's colour resolved when asked
    bool Started = false;
    bool Done = false;
    std::optional<TImageList> List;
};

// How long a taker waits for a list still being decoded before it decodes the list itself.
constexpr std::chrono::seconds TakeBound{2};

// The key with its count cut to the loads the row has, and the row's colour resolved; nothing
// for a row or first load that does not exist (LoadUseList reports those itself).
std::optional<std::pair<TUseListKey, TColor>> Resolved(const TUseListKey& key)
{
    try {
        const TPictureUse& use = PictureUse(key.Row);
        const std::size_t count = UseListLoads(use, key.First, key.Count).size();
        return std::pair{TUseListKey{key.Row, key.First, count}, ColorToRGB(use.Color)};
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

// One worker at a time decodes the jobs in the order they were asked; it ends when none is left.
class TPrefetchStore {
public:
    // The pictures are made first, so that they outlive a worker still running at exit.
    TPrefetchStore() { (void)ProgramPictures(); }

    // A decode of the built-in pictures always ends: the join waits for one list at most.
    ~TPrefetchStore()
    {
        if (FWorker.joinable())
            FWorker.join();
    }

    void Ask(const TUseListKey& key, TColor color)
    {
        std::lock_guard lock(FMutex);
        const auto asked = Find(key);
        if (asked == FJobs.end()) {
            TPrefetchJob job;
            job.Key = key;
            job.Color = color;
            FJobs.push_back(std::move(job));
        } else if (asked->Color != color) {
            // Decoded, or being decoded, with a colour that no longer holds: again.
            asked->Color = color;
            asked->Started = asked->Started && !asked->Done;
            asked->Done = false;
            asked->List.reset();
        } else {
            return;
        }
        if (FWorking)
            return;
        if (FWorker.joinable())
            FWorker.join();
        FWorking = true;
        FWorker = std::thread([this] { Work(); });
    }

    std::optional<TImageList> Take(const TUseListKey& key, TColor color)
    {
        std::unique_lock lock(FMutex);
        const bool ready = FDone.wait_for(lock, TakeBound, [&] {
            const auto job = Find(key);
            return job == FJobs.end() || job->Done;
        });
        const auto job = Find(key);
        if (!ready || job == FJobs.end())
            return std::nullopt;
        std::optional<TImageList> list;
        if (job->Color == color)
            list = std::move(job->List);
        FJobs.erase(job);
        return list;
    }

private:
    std::list<TPrefetchJob>::iterator Find(const TUseListKey& key)
    {
        return std::find_if(FJobs.begin(), FJobs.end(), [&](const TPrefetchJob& job) { return job.Key == key; });
    }

    void Work()
    {
        std::unique_lock lock(FMutex);
        for (;;) {
            const auto job = std::find_if(FJobs.begin(), FJobs.end(), [](const TPrefetchJob& j) { return !j.Started; });
            if (job == FJobs.end()) {
                FWorking = false;
                return;
            }
            job->Started = true;
            const TPrefetchJob asked = *job;
            lock.unlock();
            std::optional<TImageList> list;
            try {
                list = DecodeUseList(asked.Key.Row, asked.Key.First, asked.Key.Count, asked.Color);
            } catch (...) {
                // The taker decodes it again and meets the error itself.
            }
            lock.lock();
            if (job->Color != asked.Color) {
                job->Started = false; // asked again meanwhile under another colour
                continue;
            }
            job->List = std::move(list);
            job->Done = true;
            FDone.notify_all();
        }
    }

    std::mutex FMutex;
    std::condition_variable FDone;
    std::list<TPrefetchJob> FJobs; // iterators stay valid while other jobs come and go
    std::thread FWorker;
    bool FWorking = false;
};

TPrefetchStore& Store()
{
    static TPrefetchStore store;
    return store;
}

} // namespace

void PrefetchUseLists(std::initializer_list<TUseListKey> keys)
{
    for (const TUseListKey& key : keys)
        if (const auto known = Resolved(key))
            Store().Ask(known->first, known->second);
}

std::optional<TImageList> TakePrefetchedUseList(const TUseListKey& key)
{
    const auto known = Resolved(key);
    return known ? Store().Take(known->first, known->second) : std::nullopt;
}

} // namespace vx
