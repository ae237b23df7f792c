// Update banner (shown once an update is offered).
