#pragma once

// The Qt Test classes of the editors' test program: each file registers its
// class with one line, QUILLANE_REGISTER_TEST(Class), and the program's main
// runs them all.

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class TestRegistry {
public:
    using Factory = std::function<std::unique_ptr<QObject>()>;

    static QList<Factory>& all()
    {
        static QList<Factory> factories;
        return factories;
    }

    template <typename Test>
    struct Entry {
        Entry()
        {
            all().append([] { return std::make_unique<Test>(); });
        }
    };
};

#define QUILLANE_REGISTER_TEST(Test) static const TestRegistry::Entry<Test> registered##Test
