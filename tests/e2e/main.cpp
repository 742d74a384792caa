// The end-to-end runner's entry point. Besides gtest's own flags it takes
// --e2e-bin-dir=, --e2e-target= and --e2e-launcher=, which stand for the
// E2E_BIN_DIR, E2E_TARGET and E2E_LAUNCHER variables of the environment.

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    const struct {
        const char *flag;
        const char *variable;
    } flags[] = {{"--e2e-bin-dir=", "E2E_BIN_DIR"},
                 {"--e2e-target=", "E2E_TARGET"},
                 {"--e2e-launcher=", "E2E_LAUNCHER"}};
    for (int i = 1; i < argc; ++i) {
        for (const auto &f : flags) {
            if (std::strncmp(argv[i], f.flag, std::strlen(f.flag)) == 0) {
                setenv(f.variable, argv[i] + std::strlen(f.flag), 1);
            }
        }
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
