// The long randomized run: `orvane_soak --seed N --events N`. Without a seed it picks one;
// the seed is printed first, and again with the last events when a check breaks, so any
// failing run can be replayed exactly. Odd seeds name drives by device path (and can
// attach more drives than a list holds), even seeds by letter.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "tests/soak/soak_world.h"

int main(int argc, char** argv) {
    std::uint64_t seed = std::random_device{}();
    std::uint64_t events = 100000;
    for (int k = 1; k + 1 < argc; k += 2) {
        if (std::strcmp(argv[k], "--seed") == 0) {
            seed = std::strtoull(argv[k + 1], nullptr, 10);
        } else if (std::strcmp(argv[k], "--events") == 0) {
            events = std::strtoull(argv[k + 1], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: orvane_soak [--seed N] [--events N]\n");
            return 2;
        }
    }
    const auto naming = seed % 2 ? orv::DriveNaming::DevicePaths : orv::DriveNaming::Letters;
    std::printf("soak: seed %llu, %llu events, drives named by %s\n",
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(events),
                naming == orv::DriveNaming::DevicePaths ? "device path" : "letter");
    std::fflush(stdout);

    orv::soak::SoakRun run(seed, naming);
    for (std::uint64_t n = 1; n <= events; ++n) {
        if (!run.step()) {
            std::printf(
                "soak: FAILED at event %llu of seed %llu: %s\nthe last events:\n%s"
                "replay with: orvane_soak --seed %llu --events %llu\n",
                static_cast<unsigned long long>(n), static_cast<unsigned long long>(seed),
                run.failure().c_str(), run.history().c_str(), static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(n));
            return 1;
        }
    }
    std::printf("soak: %llu events over %llu program starts, every check held\n",
                static_cast<unsigned long long>(events),
                static_cast<unsigned long long>(run.starts()));
    return 0;
}
