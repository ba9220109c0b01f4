// layers_check REPOSITORY: every include that src/LAYERS does not allow, and every
// target compiling another folder's source, one per line; exits 1 when there is any.
#include <iostream>

#include "layers/IncludeCheck.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: layers_check REPOSITORY\n";
        return 2;
    }
    const auto faults = vandor::layers::CheckIncludes(argv[1]);
    for (const auto& fault : faults) {
        std::cout << fault << '\n';
    }
    if (!faults.empty()) {
        std::cout << faults.size() << " fault(s) against the layers of src/LAYERS\n";
        return 1;
    }
    return 0;
}
