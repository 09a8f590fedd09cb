/* Direct3D driver types: none are needed by a printer driver (see ddrawint.h). */
#pragma once
