// The installer program: its one application object.
#include "setupapp.h"

CTarnuVelmoInApp theApp;
