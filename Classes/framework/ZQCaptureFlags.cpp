/*
 * Holds the capture state, which starts with both flags off.
 */
#include "framework/ZQCaptureFlags.h"

bool ZQCaptureFlags::capturing = false;
bool ZQCaptureFlags::frameSize = false;
engine::Vec2 ZQCaptureFlags::offset;
