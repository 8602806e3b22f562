// Runs every test class of the program (see testregistry.h); the exit
// status is the number of failures.
#include <QApplication>
#include <QTest>

#include "testregistry.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    int failures = 0;
    for (const TestRegistry::Factory& make : TestRegistry::all()) {
        const std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}
