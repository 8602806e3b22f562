// quillane: the wallpaper wizard.
#include "app/cqlapp.h"

int main(int argc, char* argv[])
{
    CQLApp app(argc, argv);
    return app.run();
}
