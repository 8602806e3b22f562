#pragma once

// Qt's own texts (standard buttons, the dialogs Qt draws) in Japanese, the
// language of every other text of the program.

class QtTranslation {
public:
    // Loads Qt's Japanese translation into the application; false when it
    // is not installed (Qt's texts then stay in English).
    static bool install();
};
