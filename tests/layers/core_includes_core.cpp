#include "app/wizardflow.h"
