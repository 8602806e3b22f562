#pragma once

// The application: lets one instance run per user, fixes the settings file
// and runs the wizard until it closes.

#include <QApplication>

#include "util/messagesink.h"

class CQLApp : public QApplication {
    Q_OBJECT

public:
    CQLApp(int& argc, char** argv);

    // Runs the program; the exit status of the process. A second instance
    // asks the running one to come to the front and ends with 0; a start
    // that cannot take the single-instance lock says why and ends with 1;
    // a wizard ended by signal N ends with 128 + N.
    int run();

private:
    static int tellLockFailure(const Message& message);
};
