// Whether the product's main program runs: then neither the dialog nor the
// unattended install may write over it.
#pragma once

bool IsProductRunning();
