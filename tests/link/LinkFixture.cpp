/*
 * Turns what an operation does, a return or a throw, into a TOutcome that link tests can compare,
 * and puts that outcome into words for assertion messages. Attempt catches C++ exceptions of every
 * type, so a test can check the kind, code and text after the call.
 */
#include "LinkFixture.h"

#include "platform/Errors.h"

namespace vxtest {

TOutcome Attempt(const std::function<int()>& operation)
{
    TOutcome outcome;
    try {
        outcome.Value = operation();
    } catch (const vx::TSerErr& e) {
        outcome.Kind = TOutcome::PortFailure;
        outcome.Code = e.Code;
        outcome.Message = e.Message;
    } catch (const vx::Exception& e) {
        outcome.Kind = TOutcome::Mismatch;
        outcome.Message = e.what();
    } catch (int code) {
        outcome.Kind = TOutcome::ReplyFailure;
        outcome.Code = code;
    } catch (...) {
        // Code stays 0 and Message empty here.
        outcome.Kind = TOutcome::Other;
    }
    return outcome;
}

std::string Describe(const TOutcome& outcome)
{
    switch (outcome.Kind) {
    case TOutcome::Returned: return "returned " + std::to_string(outcome.Value);
    case TOutcome::Mismatch: return "mismatch \"" + outcome.Message + "\"";
    case TOutcome::PortFailure: return "TSerErr " + std::to_string(outcome.Code) + " \"" + outcome.Message + "\"";
    case TOutcome::ReplyFailure: return "int " + std::to_string(outcome.Code);
    default: return "something else";
    }
}

} // namespace vxtest
