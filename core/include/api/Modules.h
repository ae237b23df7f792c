#pragma once
#include "api/Registry.h"

// One register function per subsystem; Call.cpp calls them all once.
namespace vude::api {
void registerVersionApi(Registry& r);
void registerCatalogApi(Registry& r);
void registerSchemeApi(Registry& r);
void registerFlowApi(Registry& r);
void registerPlantApi(Registry& r);
void registerLayoutApi(Registry& r);
void registerEditApi(Registry& r);
void registerCardsApi(Registry& r);
void registerSchemeFileApi(Registry& r);
void registerControlApi(Registry& r);
void registerVideoApi(Registry& r);
void registerDocsApi(Registry& r);
}  // namespace vude::api
