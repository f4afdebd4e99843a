/*
 * Keeps one process-wide handler behind a function-local static, and logs each reported fault
 * before the handler runs, so the message is recorded first.
 */
#include "platform/serialize/ContentFaults.h"

#include "platform/log/Log.h"

namespace spool {
namespace {

ContentFaults::Handler& InstalledHandler() {
    static ContentFaults::Handler handler;
    return handler;
}

}  // namespace

void ContentFaults::SetHandler(Handler handler) {
    InstalledHandler() = std::move(handler);
}

void ContentFaults::Report(const std::string& error) {
    Log::Error(error);
    if (const Handler& handler = InstalledHandler()) handler(error);
}

}  // namespace spool
