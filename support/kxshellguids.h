// The shell link's class and interface identifiers, spelled out here: the
// import library that carries them (uuid) brings every identifier of the
// platform, tens of kilobytes, into each program that takes one.
#pragma once

#include <windows.h>

const CLSID kClsidShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIidShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIidPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
