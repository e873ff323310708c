// zarvo: compiles an MML source into a Standard MIDI File.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "driver/pipeline.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // A run is short, and frees large objects between its passes: memory
    // given back to the system at such a free came back as fresh pages, each
    // faulted in again, at the next pass's allocations; and the heap grew in
    // many small steps.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 1 << 20);
#endif
    return runZarvo(argc, argv);
}
