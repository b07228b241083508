// The whole component layer in one include.
#pragma once

#include "gui/application.h"
#include "gui/component.h"
#include "gui/control.h"
#include "gui/errors.h"
#include "gui/forms.h"
#include "gui/image_list.h"
#include "gui/popup_menu.h"
#include "gui/skin.h"
#include "gui/tree_view.h"
#include "gui/types.h"
#include "gui/widget_set.h"
