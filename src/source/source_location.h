// Shows where in the MML source the problem being reported lies.
#pragma once

void showSourceLocation();
