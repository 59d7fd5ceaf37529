#pragma once

// The controls. Each is made for one window (`std::make_shared<Label>(window)`), added to it by
// name, then given its property list; its events are bound after that.
// The Push / Press / focus members are how a person's clicks reach the control: tests use them.

#include "runtime/BevelButton.h"
#include "runtime/GroupBox.h"
#include "runtime/ImageWell.h"
#include "runtime/Label.h"
#include "runtime/ProgressWheel.h"
#include "runtime/PushButton.h"
#include "runtime/Slider.h"
#include "runtime/TextField.h"
#include "runtime/UpDownArrows.h"
