// zarvoize: rewrites a Tev dialect source into the dialect that zarvo reads.
#include "converter/converter_driver.h"

int main(int argc, char** argv) {
    return runZarvoize(argc, argv);
}
