#pragma once

// The application: lets one instance run per user, fixes the settings file
// and runs the wizard until it closes.

#include <QApplication>

class CQLApp : public QApplication {
    Q_OBJECT

public:
    CQLApp(int& argc, char** argv);

    // Runs the program; the exit status of the process. A second instance
    // asks the running one to come to the front and ends with 0.
    int run();
};
