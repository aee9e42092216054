// Fixture: the header reached.
#pragma once
