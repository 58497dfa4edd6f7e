#include "app_version.h"
