// Umbrella header of the platform layer: everything the program may call.
#pragma once

#include "platform/pf_types.h"
#include "platform/pf_text.h"
#include "platform/pf_time.h"
#include "platform/pf_files.h"
#include "platform/pf_serial.h"
#include "platform/pf_system.h"
#include "platform/pf_fault.h"
#include "platform/pf_wav.h"
#include "platform/pf_hash.h"

#include "platform/pf_process.h"
#include "platform/pf_events.h"
#include "platform/pf_windows.h"
#include "platform/pf_controls.h"
#include "platform/pf_pixel.h"
#include "platform/pf_vector.h"
#include "platform/pf_print.h"
#include "platform/pf_dialogs.h"
#include "platform/pf_sound.h"
#include "platform/pf_test.h"
