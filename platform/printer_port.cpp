#include "platform/printer_port.h"

namespace qm {

FilePrinterSink::~FilePrinterSink() {
    if (file_) std::fclose(file_);
}

bool FilePrinterSink::put(std::uint8_t byte) {
    if (!file_) {
        file_ = std::fopen(path_.c_str(), "ab");
        if (!file_) return false;
    }
    return std::fputc(byte, file_) != EOF;
}

void FilePrinterSink::flush() {
    if (file_) std::fflush(file_);
}

}  // namespace qm
