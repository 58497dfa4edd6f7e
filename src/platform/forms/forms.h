#pragma once
// The whole form run time.
#include "platform/forms/calendars.h"
#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/forms/errors.h"
#include "platform/forms/form.h"
#include "platform/forms/mdiform.h"
#include "platform/forms/screen.h"
#include "platform/forms/services.h"
