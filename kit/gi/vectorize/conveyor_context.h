// The conveyor context lives beside the stages that ask it.
#pragma once

#include "kit/gi/conveyor/conveyor_context.h"
