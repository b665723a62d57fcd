#include "shell/resources.h"

#include <string>

#include "shell/program.h"

namespace qm {

int load_resources(Program&) { return 1; }

int load_object_graphics(Program&) { return 1; }

int read_whole_file(Program&, const char*, std::uint8_t*, int) { return -1; }

void report_load_failure(Program& p, const char* name) {
    std::string text = "ERROR: cannot complete loading of\n";
    text += name;
    text += "\nCheck that Quillmere diskette is in default drive\n";
    p.platform.write_stdout(text);
}

}  // namespace qm
