// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printer_port.h"

namespace qm {

FilePrinterSink::~FilePrinterSink() {
    if (file_) std::fclose(file_);
}

bool FilePrinterSink::put(std::uint8_t byte) {
    if (!file_) {
        file_ = std::fopen(path_.c_str(), "ab");
        if (!file_) return false;
        // Unbuffered: a byte the device refuses is known at once and is
        // offered again, instead of a buffer of bytes failing later.
        std::setvbuf(file_, nullptr, _IONBF, 0);
    }
    if (std::fputc(byte, file_) != EOF) return true;
    std::clearerr(file_);
    return false;
}

void FilePrinterSink::flush() {
    if (file_) std::fflush(file_);
}

}  // namespace qm
