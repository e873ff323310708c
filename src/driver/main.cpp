// zarvo: compiles an MML source into a Standard MIDI File.
#include "driver/pipeline.h"

int main(int argc, char** argv) {
    return runZarvo(argc, argv);
}
