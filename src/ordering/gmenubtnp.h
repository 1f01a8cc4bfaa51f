#pragma once
// The set-meal group button: the group touch of gmenubtno.h over the set-meal items, each
// chosen item showing its quantity.
#include "ordering/gmenubtno.h"

namespace memberpos::ordering {

class Gmenubtnp : public Gmenubtno {
    Q_OBJECT
public:
    explicit Gmenubtnp(Tsbomadd& picker, QWidget* parent = nullptr);
    long long ptsgpno = 0; // carried for the host
};

} // namespace memberpos::ordering
