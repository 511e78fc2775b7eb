// Looking up the resources the program carries, by name and type in any case.
#include "platform/resources.h"

#include <strings.h>

const Resource* findresource(const char* name, const char* type) {
    if (name == nullptr || type == nullptr) return nullptr;
    for (int i = 0; i < resourcecount; ++i) {
        const Resource& r = resourcetable[i];
        if (strcasecmp(r.name, name) == 0 && strcasecmp(r.type, type) == 0) return &r;
    }
    return nullptr;
}
