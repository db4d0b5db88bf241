#pragma once
// The forms loaded now, in the order they loaded.

#include <vector>

namespace formsrt {

class Form;

std::vector<Form*>& loadedForms();

}  // namespace formsrt
