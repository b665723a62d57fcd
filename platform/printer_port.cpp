// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files.h"

namespace qm {

FilePrinterSink::~FilePrinterSink() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t FilePrinterSink::write(PrinterBytes bytes) {
    if (fd_ < 0) {
        // Without O_NONBLOCK the open of a pipe nobody reads, or of some
        // printer devices, would wait for ever.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd_ < 0) return 0;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Busy: a printer takes its time over a line.
            pollfd ready{fd_, POLLOUT, 0};
            int r = 0;
            do r = ::poll(&ready, 1, PRINTER_BUSY_MS);
            while (r < 0 && errno == EINTR);
            if (r > 0 && (ready.revents & POLLOUT)) continue;
        }
        // Not ready (out of paper, switched off, a full disk): the device
        // is opened again for the retry, as a printer switched back on.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            ::close(fd_);
            fd_ = -1;
        }
        break;
    }
    return done;
}

void PrinterPort::inject_fault(long from_byte, int attempts) {
    if (attempts > 0) faults_.push_back({from_byte, attempts});
}

std::size_t PrinterPort::unfaulted(std::size_t count) const {
    std::size_t through = count;
    for (const Fault& f : faults_) {
        if (f.attempts <= 0) continue;
        // Byte number taken_ + 1 is the first of the block.
        const long first = std::max(f.from_byte, taken_ + 1);
        through = std::min(through, static_cast<std::size_t>(first - (taken_ + 1)));
    }
    return through;
}

bool PrinterPort::fault_now() {
    for (Fault& f : faults_)
        if (taken_ + 1 >= f.from_byte && f.attempts > 0) {
            --f.attempts;
            return true;
        }
    return false;
}

bool PrinterPort::send(PrinterBytes bytes) {
    while (!bytes.empty()) {
        const std::size_t allowed = unfaulted(bytes.size());
        std::size_t took = 0;
        if (sink_ && allowed > 0) took = sink_->write(bytes.first(allowed));
        taken_ += static_cast<long>(took);
        bytes = bytes.subspan(took);
        if (bytes.empty()) break;
        // An injected fault is due at the first byte left (one of its tries
        // is used up); a device that took some of the block is offered the
        // rest at once, and one that took none of it is not ready.
        if (took == allowed) fault_now();
        else if (took > 0) continue;
        if (!warn()) return false;
    }
    return true;
}

bool PrinterPort::warn() {
    if (!error_handler_) return false;
    // A sink that ends a job after a quiet while must not end it while the
    // warning waits: the rest of the job follows the byte.
    struct Held {
        bool& flag;
        explicit Held(bool& f) : flag(f) { flag = true; }
        ~Held() { flag = false; }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
    } held(byte_held_);
    return error_handler_(ERROR_PRINTER);
}

void PrinterPort::clock(std::int64_t now_ms) {
    if (!sink_ || byte_held_) return;
    sink_->clock(now_ms);
    // A job that ended but could not be finished is a printer that is not
    // ready: the warning, and a retry after each key.
    while (sink_ && sink_->stalled() && warn())
        if (sink_) sink_->retry();
}

}  // namespace qm
