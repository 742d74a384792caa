// The end-to-end runner's entry point. Besides gtest's own flags it takes
// --e2e-bin-dir=, --e2e-target= and --e2e-launcher=, which stand for the
// E2E_BIN_DIR, E2E_TARGET and E2E_LAUNCHER variables of the environment;
// where neither gives one, the build this runner was made for
// (E2E_DEFAULT_BIN_DIR, E2E_DEFAULT_TARGET, E2E_DEFAULT_LAUNCHER) is checked.
//
// A test that cannot hold on that build is not registered there, so that a
// run lists what it checks and a skip says why: a case is kept where it
// applies (e2e::applicable), and a plain test by its suite's name, *OnWindows
// on Windows alone, *OnPosix on Linux and other POSIX builds alone, and
// *OutsideBrowser everywhere but the web page. Run as root, who may read any
// file, the case of a file without read permission is left out, and a test
// in its place names that reason.

#include "runner.hpp"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// The suites and tests this build cannot hold, as a gtest filter.
std::string not_on_this_build() {
    std::string excluded = e2e::on_windows()   ? "*OnPosix.*"
                           : e2e::in_browser() ? "*OnWindows.*:*OnPosix.*:*OutsideBrowser.*"
                                               : "*OnWindows.*";
    if (geteuid() == 0) {
        excluded += ":*.FileWithoutReadPermissionCannotBeOpened";
    }
    return excluded;
}

class UnavailableAsRoot : public testing::Test {
  public:
    void TestBody() override {
        GTEST_SKIP() << "run as root, who may read any file: CI runs this case as nobody";
    }
};

} // namespace

int main(int argc, char **argv) {
    setenv("E2E_BIN_DIR", E2E_DEFAULT_BIN_DIR, 0);
    setenv("E2E_TARGET", E2E_DEFAULT_TARGET, 0);
    setenv("E2E_LAUNCHER", E2E_DEFAULT_LAUNCHER, 0);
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
    const std::string filter = GTEST_FLAG_GET(filter);
    GTEST_FLAG_SET(filter, filter + (filter.find('-') == std::string::npos ? "-" : ":") +
                               not_on_this_build());
    if (geteuid() == 0 && !e2e::in_browser()) {
        testing::RegisterTest("Unavailable", "AsRoot_FileWithoutReadPermissionCannotBeOpened",
                              nullptr, nullptr, __FILE__, __LINE__,
                              []() -> testing::Test * { return new UnavailableAsRoot; });
    }
    return RUN_ALL_TESTS();
}
