#include "app/cqldlg.h"
