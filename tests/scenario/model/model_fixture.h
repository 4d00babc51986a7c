// Small helpers of the scenario-model tests: a model that releases itself
// and a printed form of a scope's list.
#pragma once

#include "model.h"

#include <string>
#include <vector>

inline const char *const test_file = "a.pts";

// The entries of a scope in list order, each "kind:name" ("kind:-" without
// a name); the list is also walked backwards and must agree.
inline std::vector<std::string> listing(const model_scope *scope)
{
    std::vector<std::string> forward, backward;
    for (const model_entry *e = scope->first; e; e = e->next)
        forward.push_back(std::to_string(e->kind) + ":" + (e->name ? *e->name : "-"));
    for (const model_entry *e = scope->last; e; e = e->previous)
        backward.insert(backward.begin(), std::to_string(e->kind) + ":" + (e->name ? *e->name : "-"));
    return forward == backward ? forward : std::vector<std::string>{"list links disagree"};
}

inline model_entry *add(model_scope *scope, uint32_t kind, const char *name = nullptr, uint32_t line = 1)
{
    return sem_add_entry(scope, kind, name, test_file, 1, line, nullptr);
}

// An entry with a descriptor and, when asked, the descriptor's own scope.
inline model_descriptor *add_with(model_scope *scope, uint32_t kind, uint32_t code, const char *name = nullptr,
                                  model_scope **own = nullptr)
{
    model_descriptor *d = sem_attach_descriptor(add(scope, kind, name), code);
    if (own)
        *own = sem_new_scope(d, scope);
    return d;
}

struct owned_model {
    model_scope *root = sem_new_scope(nullptr, nullptr);
    ~owned_model() { sem_free_scope(root); }
};
