// One libFuzzer harness: FUZZ_ENTRY names the entry point it drives.
#include "entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FUZZ_ENTRY(data, size);
    return 0;
}
