// The window-class layer in one include.
#pragma once
#include "kxapp.h"
#include "kxctrl.h"
#include "kxdc.h"
#include "kxdialog.h"
#include "kxgdi.h"
#include "kximage.h"
#include "kxwnd.h"
