// Test program of the message catalogues. The tests run in a process started
// like the script compilers: the application object, the translations of the
// stage tree under the "C" locale, and the four catalogues registered by the
// real start-up, in its order.
#include "catalogues.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QCoreApplication *application = nullptr;

class startup_environment : public ::testing::Environment {
public:
    void SetUp() override { velkan_startup(application); }
};

} // namespace

int main(int argc, char **argv)
{
    // English texts whatever the locale of the machine running the tests.
    setenv("LANG", "C", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    application = &app;
    ::testing::AddGlobalTestEnvironment(new startup_environment);
    return RUN_ALL_TESTS();
}
