// Registers the message object's layers with the framework library.
#include "app/n_msg.h"

VR_DEFINE(zeb_n_msg, zev_n_msg, n_msg)
