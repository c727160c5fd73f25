#pragma once
// The frame log of a simulated motor's line: one JSON object a line for every frame received
// and every reply sent, so that a test can judge the program's traffic from outside:
//   {"t_us":1520,"dir":"rx","cmd":80,"name":"read","params":[1,1],"ok":true}
//   {"t_us":2710,"dir":"tx","cmd":82,"params":[0,1,4,210,0,0,0],"ok":true}
//   {"t_us":9000,"dir":"rx","ok":false,"raw":[80,80,17]}
// t_us counts from the log's start; "params" are the pair values without their complements
// (the address first in a request); "ok" says whether the bytes make a well-formed frame: the
// header three times, pairs, the end sync (a reply of three equal bytes is an acknowledgement).
//
// Threading: written from the line's thread; each line is flushed as it is written.
#include "SimFrame.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace vxsim {

class TSimFrameLog {
public:
    // Opens (truncates) the file; throws std::runtime_error when it cannot.
    explicit TSimFrameLog(const std::string& path);
    ~TSimFrameLog();
    TSimFrameLog(const TSimFrameLog&) = delete;
    TSimFrameLog& operator=(const TSimFrameLog&) = delete;

    void Received(const TSimFrame& frame);
    void Rejected(const TSimRejected& bytes);
    void Sent(const std::vector<std::uint8_t>& bytes, std::int64_t atUs);

    // The JSON lines, without the newline.
    static std::string ReceivedLine(const TSimFrame& frame, std::int64_t tUs);
    static std::string RejectedLine(const std::vector<std::uint8_t>& bytes, std::int64_t tUs);
    static std::string SentLine(const std::vector<std::uint8_t>& bytes, std::int64_t tUs);

private:
    void Write(const std::string& line);

    std::mutex FMutex;
    std::FILE* FFile = nullptr;
    std::int64_t FStartUs = 0;
};

} // namespace vxsim
